// BattleWallTexShape: the players' picture on the photo wall from "Texture"; the four flash
// techniques of the scene, and "WallEffect" where "Lerper" carries the wall's flash.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float Lerper = 0;
float PausedFlash : FLOATBYNAME_PausedFlash = 0;
float4 PausedFlashColor : FLOATFOURBYNAME_PausedFlashColor = {0, 0, 0, 0};
texture Texture;
sampler2D TextureSampler = sampler_state {
  Texture = <Texture>; MinFilter = Linear; MagFilter = Linear; MipFilter = None;
  AddressU = Clamp; AddressV = Clamp;
};
struct VSIn { float3 Pos : POSITION; float2 Tex : TEXCOORD0; };
struct VSOut { float4 Pos : POSITION; float2 Tex : TEXCOORD0; };
VSOut VS(VSIn i) { VSOut o; o.Pos = mul(float4(i.Pos, 1), WorldViewProj); o.Tex = i.Tex; return o; }
float4 PSDefault(float2 t : TEXCOORD0) : COLOR0 { return tex2D(TextureSampler, t); }
float4 PSTainted(float2 t : TEXCOORD0) : COLOR0 { float4 c = tex2D(TextureSampler, t); return float4(lerp(c.rgb, float3(1, 0.25, 0.2), 0.6), c.a); }
float4 PSWhiteFlash(float2 t : TEXCOORD0) : COLOR0 { return float4(1, 1, 1, tex2D(TextureSampler, t).a); }
float4 PSPaused(float2 t : TEXCOORD0) : COLOR0 { float4 c = tex2D(TextureSampler, t); return float4(lerp(c.rgb, PausedFlashColor.rgb, PausedFlash), c.a); }
float4 PSBlend(float2 t : TEXCOORD0) : COLOR0 { float4 c = tex2D(TextureSampler, t); return float4(lerp(c.rgb, float3(1, 1, 1), Lerper), c.a); }
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSDefault(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique TaintedTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSTainted(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique WhiteFlashTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSWhiteFlash(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique PausedTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSPaused(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique WallEffect { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSBlend(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
