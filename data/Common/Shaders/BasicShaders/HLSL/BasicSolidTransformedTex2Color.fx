// BasicSolidTransformedTex2Color: screen quads with a colour per vertex, plain or textured (text).
texture Texture;
sampler2D TextureSampler = sampler_state {
  Texture = <Texture>; MinFilter = Linear; MagFilter = Linear; MipFilter = None;
  AddressU = Wrap; AddressV = Wrap;
};
float4 PS(float4 c : COLOR0) : COLOR0 { return c; }
float4 PSTextured(float4 c : COLOR0, float2 uv : TEXCOORD0) : COLOR0 { return tex2D(TextureSampler, uv) * c; }
technique DefaultTechnique { pass P0 { PixelShader = compile ps_3_0 PS(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZEnable = false; ZWriteEnable = false; } }
technique TechniqueWithTexture { pass P0 { PixelShader = compile ps_3_0 PSTextured(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZEnable = false; ZWriteEnable = false; } }
