// BasicWireframeNormal: world-space geometry in one colour.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4 Color <string UIName = "Color";> = {1, 1, 1, 1};
struct VSIn { float3 Pos : POSITION; float3 Normal : NORMAL; };
float4 VS(VSIn i) : POSITION { return mul(float4(i.Pos, 1), WorldViewProj); }
float4x4 BoneTable[32];
float4 SkinPosition(float3 p, float4 w, float4 i) {
  float4 q = float4(p, 1);
  float4 r = mul(q, BoneTable[(int)i.x]) * w.x + mul(q, BoneTable[(int)i.y]) * w.y
           + mul(q, BoneTable[(int)i.z]) * w.z + mul(q, BoneTable[(int)i.w]) * w.w;
  return float4(r.xyz, 1);
}
struct VSSkinIn { float3 Pos : POSITION; float3 Normal : NORMAL; float4 Weights : BLENDWEIGHT; float4 Indices : BLENDINDICES; };
float4 VSSkinned(VSSkinIn i) : POSITION { return mul(SkinPosition(i.Pos, i.Weights, i.Indices), WorldViewProj); }
float4 PSColor() : COLOR0 { return Color; }
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSColor(); CullMode = None; AlphaBlendEnable = false; FillMode = Wireframe; } }
technique TechniqueWithTransparency < bool IsTransparent = true; > { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSColor(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZWriteEnable = false; FillMode = Wireframe; } }
technique DefaultTechniqueSkinned { pass P0 { VertexShader = compile vs_3_0 VSSkinned(); PixelShader = compile ps_3_0 PSColor(); CullMode = None; AlphaBlendEnable = false; FillMode = Wireframe; } }
technique TechniqueSkinned { pass P0 { VertexShader = compile vs_3_0 VSSkinned(); PixelShader = compile ps_3_0 PSColor(); CullMode = None; AlphaBlendEnable = false; FillMode = Wireframe; } }
technique TechniqueWithTransparencySkinned < bool IsTransparent = true; > { pass P0 { VertexShader = compile vs_3_0 VSSkinned(); PixelShader = compile ps_3_0 PSColor(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZWriteEnable = false; FillMode = Wireframe; } }
